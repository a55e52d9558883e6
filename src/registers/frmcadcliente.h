#pragma once

#include "frmtelabase.h"

class DataSource;

// The client register: the table `cliente` through the data module's qClientes. Its
// "Fechar" also drops the pending row; Esc and the close command leave it pending.
class Tfrmcadcliente : public Tfrmtelabase {
    Q_OBJECT
public:
    explicit Tfrmcadcliente(QWidget *parent = nullptr);

    DataSource *dsCadCliente = nullptr;
    DbComboBox *edtipopessoa = nullptr;
    DbEdit *edcpfcnpj = nullptr;
    DbEdit *edcodcliente = nullptr;
    DbEdit *edfonecliente = nullptr;
    DbEdit *ednomecliente = nullptr;

    void FormShow() override;
    void btsalvarClick() override;
    void btfecharClick() override;

private:
    void buildControls();
};
