#pragma once

#include "logincheck.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The login window, the application's main form: checks a user name and a numeric
// password against the table `usuario` and, on success, records the session and opens
// the main window modally. The application ends when the main window closes.
class Tfrmlogin : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmlogin(QWidget *parent = nullptr);

    QLineEdit *edusuario = nullptr;
    QLineEdit *edsenha = nullptr;
    QPushButton *btlogin = nullptr;
    QPushButton *btcancelar = nullptr;
    QLabel *Image1 = nullptr;

    // The SQL of the login check: the name alone, the earliest registered user first; the
    // password is verified here.
    static const QStringList sqlLogin;

    void FormCreate();
    void FormShow();
    void btloginClick();
    void btcancelarClick();
    void LocalizarUsuarioSistema();
    void TrocarSenhaPorHash(int senha); // of qUsuario's current row
    void Image1Click();
    void FormDblClick();

    // Whether the table `usuario` has a row, whatever qUsuario selects at the time.
    static const QStringList sqlExisteUsuario;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void buildControls();
    QList<LoginCheck::UserRow> foundUsers() const;
    LoginCheck::StoredPassword storedPassword() const; // of qUsuario's current row
    void refuse(const QString &message, QLineEdit *focus);
    void openMainWindow();
};
