#pragma once

#include "modaldialog.h"

#include <QDialog>
#include <array>

class QAction;
class QLabel;
class QTimer;

// The main window: the hub of a session, shown modally by the login. Its menus open the
// registers, the work screens and the reports; its status bar shows who is logged in and
// the time, refreshed every second. Closing it in any way ends the application.
class Tfrmprincipal : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmprincipal(QWidget *parent = nullptr);

    QAction *CadCliente1 = nullptr;
    QAction *CadTcnico1 = nullptr;
    QAction *CadProdutos1 = nullptr;
    QAction *NovoChamado1 = nullptr;
    QAction *NovaSolicitao1 = nullptr;
    QAction *Rel1 = nullptr;
    QAction *EditarModelos1 = nullptr;
    QAction *btCadUsurio1 = nullptr;
    QAction *CadEmpresa1 = nullptr;
    QAction *Sair1 = nullptr;
    QTimer *Timer = nullptr;
    std::array<QLabel *, 6> statusPanels{};

    void FormShow();
    void TimerTimer();
    void CadCliente1Click();
    void CadTcnico1Click();
    void CadProdutos1Click();
    void NovoChamado1Click();
    void btCadUsurio1Click();
    void CadEmpresa1Click();
    void NovaSolicitao1Click();
    void Rel1Click();
    void EditarModelos1Click();
    void Sair1Click();
    void FormKeyPress(QKeyEvent *event);
    void FormClose();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenu();
    void buildStatusBar();
    // Creates a screen over this window, shows it modally and destroys it once closed: each
    // choice of a menu item starts from a fresh screen.
    template<typename Screen> void showModalScreen()
    {
        ModalDialog::showAndDestroy(new Screen(this));
    }

    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
};
