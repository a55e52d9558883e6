/*
 * Builds and runs the application's main window, a maximized dialog. It shows a scaled background
 * picture with a logo held in its top-right corner. Its menu bar opens each register screen
 * modally, prints the plan report or edits report templates. Its six-panel status bar is refreshed
 * every second with the logged-in user, the time, the date, the maker's contacts and the user
 * type. The menu bar and status bar are made as named children and then found by those names for
 * the layout. Every event handler works through runGuarded, and Sair, Escape and closing the
 * window each end the whole application.
 */
#include "frmprincipal.h"

#include "applocale.h"
#include "frmcadcliente.h"
#include "frmcadempresa.h"
#include "frmcadpda.h"
#include "frmcadprodutos.h"
#include "frmcadsolicitacoes.h"
#include "frmcadtecnicos.h"
#include "frmcadusuario.h"
#include "guardedhandler.h"
#include "maker.h"
#include "messages.h"
#include "reportprinting.h"
#include "reportsettings.h"
#include "screenlook.h"
#include "session.h"
#include "tdm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One width per status panel, in the order TimerTimer fills them. buildStatusBar indexes this
// array by panel index, so it must have an entry for every panel.
constexpr std::array statusPanelWidths{180, 150, 150, 150, 150, 150};
// Gap in pixels between the logo and the background's top and right edges.
constexpr int logoMargin = 8;

// Ends the run at once: every event loop returns, the modal one of this window included,
// and no close handler runs.
void endApplication()
{
    QCoreApplication::exit(0);
}

} // namespace

// The flags give a title, a system menu, and minimize and close buttons, with no maximize button.
// The window is still opened maximized at the end of the constructor.
Tfrmprincipal::Tfrmprincipal(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmprincipal"_s);
    setFont(ScreenLook::windowFont());
    resize(1059, 447);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The background label fills all the space between the menu bar and the status bar. Its 1×1
    // minimum replaces the label's own minimum, so the layout can shrink the picture below its
    // natural size.
    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setPixmap(QPixmap(u":/images/background.png"_s));
    Image1->setScaledContents(true);
    Image1->setMinimumSize(1, 1);
    layout->addWidget(Image1, 1);
    // The logo is a child of the background label and is not in the layout, so it floats over the
    // picture. resizeEvent places it.
    Image2 = new QLabel(Image1);
    Image2->setObjectName(u"Image2"_s);
    Image2->setPixmap(QPixmap(u":/images/logo.png"_s));
    Image2->adjustSize();

    buildMenu();
    // buildMenu must run first and keep this object name, because the bar is found by it.
    layout->setMenuBar(findChild<QMenuBar *>(u"MenuPrincipal"_s));
    buildStatusBar();
    // The status bar is added after the picture, so it sits at the bottom. It is found by the name
    // buildStatusBar gave it.
    layout->addWidget(findChild<QStatusBar *>(u"StatusBar1"_s));

    // Each tick refreshes the status panels. Nothing else calls TimerTimer, so the panels stay
    // blank until the first tick, one second after start.
    Timer = new QTimer(this);
    Timer->setObjectName(u"Timer"_s);
    Timer->setInterval(1000);
    connectHandler(Timer, &QTimer::timeout, this, &Tfrmprincipal::TimerTimer);
    Timer->start();
    setWindowState(Qt::WindowMaximized);
}

void Tfrmprincipal::buildMenu()
{
    auto *menu = new QMenuBar(this);
    menu->setObjectName(u"MenuPrincipal"_s);
    // A menu and its menu action get the same object name, so a findChild lookup by that name must
    // also give the type.
    const auto addMenu = [&](const QString &name, const QString &caption) {
        QMenu *entry = menu->addMenu(caption);
        entry->setObjectName(name);
        entry->menuAction()->setObjectName(name);
        return entry;
    };
    const auto addItem = [&](QMenu *entry, const QString &name, const QString &caption) {
        QAction *item = entry->addAction(caption);
        item->setObjectName(name);
        return item;
    };
    // The bar entries show a vertical bar between the named entries and do nothing.
    const auto addBar = [&](const QString &name) {
        menu->addAction(u"|"_s)->setObjectName(name);
    };

    QMenu *cadastro = addMenu(u"Cadastro1"_s, u"Cadastro"_s);
    CadCliente1 = addItem(cadastro, u"CadCliente1"_s, u"Cad. Cliente"_s);
    CadTcnico1 = addItem(cadastro, u"CadTcnico1"_s, u"Cad. Técnicos"_s);
    CadProdutos1 = addItem(cadastro, u"CadProdutos1"_s, u"Cad. Produtos"_s);
    addBar(u"N1"_s);
    // The plan menu holds only the new-task entry, so its QMenu is not kept. The same holds for
    // the internal-requests menu below.
    NovoChamado1 = addItem(addMenu(u"CadChamados1"_s, u"Plano Diário de Ação"_s), u"NovoChamado1"_s,
                           u"Novo Tarefa"_s);
    addBar(u"N2"_s);
    NovaSolicitao1 = addItem(addMenu(u"SolicitaesInternas1"_s, u"Solicitações Internas"_s),
                             u"NovaSolicitao1"_s, u"Nova Solicitação"_s);
    addBar(u"N3"_s);
    QMenu *relatorios = addMenu(u"Relatrios1"_s, u"Relatórios"_s);
    Rel1 = addItem(relatorios, u"Rel1"_s, u"Rel. Plano Diário de Ações"_s);
    // An addition to the menu of the design: every user may edit the report templates.
    EditarModelos1 = addItem(relatorios, u"EditarModelos1"_s, u"Editar modelos..."_s);
    addBar(u"N4"_s);
    QMenu *configuracao = addMenu(u"Configurao1"_s, u"Configuração"_s);
    btCadUsurio1 = addItem(configuracao, u"btCadUsurio1"_s, u"Cad. Usuário"_s);
    CadEmpresa1 = addItem(configuracao, u"CadEmpresa1"_s, u"Cad. Empresa"_s);
    addBar(u"N5"_s);
    // Sair is an action on the bar itself, not inside a menu, so a single click ends the
    // application.
    Sair1 = menu->addAction(u"Sair"_s);
    Sair1->setObjectName(u"Sair1"_s);
    connectHandler(Sair1, &QAction::triggered, this, &Tfrmprincipal::Sair1Click);
    connectHandler(CadCliente1, &QAction::triggered, this, &Tfrmprincipal::CadCliente1Click);
    connectHandler(CadEmpresa1, &QAction::triggered, this, &Tfrmprincipal::CadEmpresa1Click);
    connectHandler(CadTcnico1, &QAction::triggered, this, &Tfrmprincipal::CadTcnico1Click);
    connectHandler(CadProdutos1, &QAction::triggered, this, &Tfrmprincipal::CadProdutos1Click);
    connectHandler(btCadUsurio1, &QAction::triggered, this, &Tfrmprincipal::btCadUsurio1Click);
    connectHandler(NovoChamado1, &QAction::triggered, this, &Tfrmprincipal::NovoChamado1Click);
    connectHandler(NovaSolicitao1, &QAction::triggered, this, &Tfrmprincipal::NovaSolicitao1Click);
    connectHandler(Rel1, &QAction::triggered, this, &Tfrmprincipal::Rel1Click);
    connectHandler(EditarModelos1, &QAction::triggered, this, &Tfrmprincipal::EditarModelos1Click);
}

void Tfrmprincipal::buildStatusBar()
{
    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(u"StatusBar1"_s);
    statusBar->setFixedHeight(19);
    statusBar->setSizeGripEnabled(false);
    // statusPanels[i] and statusPanelWidths[i] share their index. Panel names start at
    // StatusPanel1, one-based.
    for (size_t i = 0; i < statusPanels.size(); ++i) {
        statusPanels[i] = new QLabel(statusBar);
        statusPanels[i]->setObjectName(u"StatusPanel%1"_s.arg(i + 1));
        statusPanels[i]->setFixedWidth(statusPanelWidths[i]);
        statusBar->addWidget(statusPanels[i]);
    }
}

void Tfrmprincipal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    runGuarded([this] { FormShow(); });
}

void Tfrmprincipal::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Holds the logo logoMargin pixels in from the top and right. For example, a 1059-pixel
    // background and a 200-pixel logo give x = 1059 − 200 − 8 = 851 and y = 8.
    Image2->move(Image1->width() - Image2->width() - logoMargin, logoMargin);
}

void Tfrmprincipal::FormShow()
{
    setWindowTitle(u"Ordivane | Tela Principal"_s);
    // The user register is for administrators only. This is evaluated each time the window is
    // shown.
    btCadUsurio1->setEnabled(isAdministrador());
}

void Tfrmprincipal::TimerTimer()
{
    // Default locale: the time uses AppLocale's format and the date uses the locale's short
    // format.
    const QLocale locale;
    // One text per panel, in panel order. The loop below indexes this list by panel index, so it
    // needs six entries.
    const QStringList texts{
        u"Usuário Logado: "_s + usuariologado,
        u"Horário: "_s + locale.toString(QTime::currentTime(), AppLocale::timeFormat()),
        u"Data: "_s + locale.toString(QDate::currentDate(), QLocale::ShortFormat),
        Maker::webAddress(),
        u"fone: "_s + Maker::telephone(),
        u"Tipo: "_s + tipousuariologado,
    };
    for (size_t i = 0; i < statusPanels.size(); ++i)
        statusPanels[i]->setText(texts[qsizetype(i)]);
}

void Tfrmprincipal::CadCliente1Click()
{
    showModalScreen<Tfrmcadcliente>();
}

void Tfrmprincipal::CadEmpresa1Click()
{
    showModalScreen<Tfrmcadempresa>();
}

void Tfrmprincipal::CadTcnico1Click()
{
    showModalScreen<Tfrmcadtecnicos>();
}

void Tfrmprincipal::CadProdutos1Click()
{
    showModalScreen<Tfrmcadprodutos>();
}

void Tfrmprincipal::NovoChamado1Click()
{
    showModalScreen<Tfrmcadpda>();
}

void Tfrmprincipal::btCadUsurio1Click()
{
    showModalScreen<Tfrmcadusuario>();
}

void Tfrmprincipal::NovaSolicitao1Click()
{
    showModalScreen<Tfrmcadsolicitacoes>();
}

// The plan report selects its own data through its dialog; nothing is prepared for it.
void Tfrmprincipal::Rel1Click()
{
    printReport(*dm, ReportTemplateSettings::load().planTemplate, this);
}

void Tfrmprincipal::EditarModelos1Click()
{
    editTemplates(*dm, this);
}

void Tfrmprincipal::Sair1Click()
{
    endApplication();
}

void Tfrmprincipal::keyPressEvent(QKeyEvent *event)
{
    runGuarded([&] { FormKeyPress(event); });
}

void Tfrmprincipal::FormKeyPress(QKeyEvent *event)
{
    // Escape must not reach QDialog::keyPressEvent, which would reject and hide the dialog. It
    // ends the application instead.
    if (event->key() == Qt::Key_Escape)
        endApplication();
    else
        QDialog::keyPressEvent(event);
}

void Tfrmprincipal::closeEvent(QCloseEvent *event)
{
    // The close is accepted before FormClose runs, so it does not depend on what FormClose does.
    event->accept();
    runGuarded([this] { FormClose(); });
}

void Tfrmprincipal::FormClose()
{
    // The farewell message comes before the exit, while the window is still up.
    Messages::showInformation(u"Obrigado por utilizar o Ordivane!"_s, this);
    endApplication();
}
