#include "admintool.h"

#include <QProcess>
#include <QSettings>

namespace {

const int finishTimeoutMs = 180000; // a guard against a hung tool, not a measurement

} // namespace

AdminTool::AdminTool(const QString &configHome, const QString &dataHome)
    : configHome(configHome)
    , dataHome(dataHome)
{
}

AdminTool::Result AdminTool::run(const QStringList &arguments) const
{
    const QString binDir = qEnvironmentVariable("ORDIVANE_BIN_DIR");
    if (binDir.isEmpty())
        qFatal("ORDIVANE_BIN_DIR is not set: run the tests through CTest");
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    tool.setProcessEnvironment(environment);
    tool.start(binDir + QStringLiteral("/ordivane-admin"), arguments);
    Result result;
    if (!tool.waitForFinished(finishTimeoutMs) || tool.exitStatus() != QProcess::NormalExit) {
        tool.kill();
        tool.waitForFinished();
        return result;
    }
    result.exitCode = tool.exitCode();
    result.output = QString::fromUtf8(tool.readAllStandardOutput());
    result.errors = QString::fromUtf8(tool.readAllStandardError());
    return result;
}

void AdminTool::writeDatabaseSettings(const QVariantMap &values) const
{
    QSettings settings(configHome + QStringLiteral("/Ordivane/Ordivane.conf"),
                       QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Database"));
    for (auto it = values.begin(); it != values.end(); ++it)
        settings.setValue(it.key(), it.value());
    settings.endGroup();
    settings.sync();
}
