#pragma once

#include "frmtelabase.h"

class DataSource;

// The user register: the table `usuario` through the data module's qUsuario, listing
// every user. A stored password is never read back or shown: the password edit is bound
// to no field, and "Salvar" stores a hash of the number typed there. Only administrators
// delete users ("Excluir" and the grid's Ctrl+Del).
//
// Shown modally by the main window, or without blocking from the login window while no
// user exists; either way it destroys itself once closed.
class Tfrmcadusuario : public Tfrmtelabase {
    Q_OBJECT
public:
    explicit Tfrmcadusuario(QWidget *parent = nullptr);

    DataSource *dsUsuario = nullptr;
    QLabel *Label2 = nullptr;
    DbComboBox *edtipousuario = nullptr;
    QLabel *Label5 = nullptr;
    DbEdit *edusuario = nullptr;
    QLabel *Label9 = nullptr;
    DbEdit *edsenha = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void btnovoClick() override;
    void btsalvarClick() override;

private:
    void buildControls();
    // Writes a hash of the typed password, and NULL over any password kept in clear.
    void GravarSenha();
};
