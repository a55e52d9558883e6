#pragma once

#include "frmtelabase.h"

class DataSource;
class DbDateEdit;

// The company register: the table `empresa` through the data module's qEmpresa. Centred on
// the desktop, since the login window opens it too, before anybody has logged in. It
// validates nothing and tells a changed row from a new one when it saves.
class Tfrmcadempresa : public Tfrmtelabase {
    Q_OBJECT
public:
    explicit Tfrmcadempresa(QWidget *parent = nullptr);

    DataSource *dsEmpresa = nullptr;
    DbEdit *edrazasocial = nullptr;
    DbEdit *edcnpj = nullptr;
    DbDateEdit *eddtinicio = nullptr;

    void FormShow() override;
    void btnovoClick() override;
    void btsalvarClick() override;

private:
    void buildControls();
};
