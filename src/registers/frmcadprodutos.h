#pragma once

#include "frmtelabase.h"

class DataSource;

// The product register: the table `produto` through the data module's qProduto. Its one
// entry of its own, the product's name, holds at most the column's 20 characters.
class Tfrmcadprodutos : public Tfrmtelabase {
    Q_OBJECT
public:
    explicit Tfrmcadprodutos(QWidget *parent = nullptr);

    DataSource *dsProduto = nullptr;
    QLabel *Label2 = nullptr;
    DbEdit *ednomeproduto = nullptr;

    void FormShow() override;
    void btnovoClick() override;
    void btsalvarClick() override;

private:
    void buildControls();
};
