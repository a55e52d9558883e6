#pragma once

#include "frmtelabase.h"

class DataSource;

// The technician register: the table `tecnico` through the data module's qTecnico, which
// the work screens' technician lookups share. The sector is picked from a list or typed.
class Tfrmcadtecnicos : public Tfrmtelabase {
    Q_OBJECT
public:
    explicit Tfrmcadtecnicos(QWidget *parent = nullptr);

    DataSource *dsTecnico = nullptr;
    QLabel *Label2 = nullptr;
    DbEdit *eddnometecnico = nullptr;
    QLabel *Label5 = nullptr;
    DbComboBox *edsetor = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void btnovoClick() override;
    void btsalvarClick() override;

private:
    void buildControls();
};
