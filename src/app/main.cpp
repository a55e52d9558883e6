#include "applocale.h"
#include "frmlogin.h"
#include "localserver.h"
#include "messages.h"
#include "settings.h"
#include "tdm.h"

#include <QApplication>
#include <optional>

using namespace Qt::StringLiterals;

// Start-up: the database first (the private local server when the settings name no
// server), then the data module, then the login window, which is the main form.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Ordivane"_s);
    QApplication::setOrganizationName(u"Ordivane"_s);
    AppLocale::install();
    Messages::setApplicationTitle(u"Ordivane"_s);

    const DatabaseSettings settings = DatabaseSettings::load();
    std::optional<LocalServer> localServer;
    ConnectionParams params = settings.connectionParams();
    if (settings.usesLocalServer()) {
        localServer.emplace(LocalServer::defaultFolder());
        try {
            params = localServer->start(settings);
        } catch (const std::exception &error) {
            Messages::showError(error);
            return 1;
        }
    }

    Tdm data(params);
    dm = &data;
    int exitCode = 0;
    {
        Tfrmlogin frmlogin;
        frmlogin.show();
        exitCode = QApplication::exec();
    }
    if (localServer)
        localServer->stopIfLastClient(&data.conexao);
    dm = nullptr;
    return exitCode;
}
