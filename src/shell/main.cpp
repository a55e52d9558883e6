#include "applocale.h"
#include "appmemory.h"
#include "busycursor.h"
#include "errortext.h"
#include "exitonsignal.h"
#include "frmlogin.h"
#include "guardedhandler.h"
#include "localserver.h"
#include "messages.h"
#include "privateumask.h"
#include "report/preview/handoverfolder.h"
#include "reportsettings.h"
#include "schema.h"
#include "settings.h"
#include "tdm.h"

#include <QApplication>
#include <QPainter>
#include <QSplashScreen>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The logo on a white card, with room for a line of text below it.
QPixmap splashPicture()
{
    const QPixmap logo(u":/images/logo.png"_s);
    QPixmap card(logo.width() + 60, logo.height() + 70);
    card.fill(Qt::white);
    QPainter painter(&card);
    painter.drawPixmap(30, 20, logo);
    return card;
}

} // namespace

// Start-up: the database first (the private local server when the settings name no
// server), then the data module, then the login window, which is the main form.
int main(int argc, char *argv[])
{
    AppMemory::install();
    // Everything the program writes holds the company's data: its settings, the reports
    // printed to a file, exported or saved from the preview. All of it is the OS user's alone.
    const PrivateUmask privateFiles;
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Ordivane"_s);
    QApplication::setOrganizationName(u"Ordivane"_s);
    AppLocale::install();
    Messages::setApplicationTitle(u"Ordivane"_s);
    // The user waits while a database command runs.
    BusyCursor::setIndicator([](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
    // SIGTERM and SIGINT end the run as "Sair" does, through the end of main below.
    const ExitOnSignal exitOnSignal;
    // Files an earlier run handed to the mail program and could not remove (it crashed or was
    // killed) go now; this run's go when it ends.
    report::HandOverFolder::forThisProcess();

    const DatabaseSettings settings = DatabaseSettings::load();
    std::optional<LocalServer> localServer;
    ConnectionParams params = settings.connectionParams();
    if (settings.usesLocalServer()) {
        // The first start prepares the server's data folder, which takes a few seconds.
        QSplashScreen splash(splashPicture());
        splash.show();
        splash.showMessage(u"Iniciando o banco de dados local…"_s,
                           Qt::AlignBottom | Qt::AlignHCenter);
        QApplication::processEvents();
        localServer.emplace(LocalServer::defaultFolder());
        try {
            params = localServer->start(settings);
        } catch (const std::exception &error) {
            splash.close();
            Messages::showError(error);
            return 1;
        }
    }

    Tdm data(params,
             ReportDatabaseSettings::load().connectionParams(
                 params, localServer ? std::optional(localServer->readerParams()) : std::nullopt));
    dm = &data;
    Messages::setErrorDescriber(
        [&data](const std::exception &error) { return describeError(error, data.conexao); });
    if (localServer) {
        localServer->restartWhenLost(data.conexao);
        localServer->restartWhenLost(data.conexaoRelatorio);
    }
    runGuarded([&data] {
        data.DataModuleCreate();
        Schema::checkCompatible(data.conexao);
    });
    int exitCode = 0;
    {
        Tfrmlogin frmlogin;
        frmlogin.show();
        if (!exitOnSignal.requested())
            exitCode = QApplication::exec();
    }
    if (localServer)
        localServer->stopIfLastCopy();
    dm = nullptr;
    return exitCode;
}
