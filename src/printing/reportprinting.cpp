#include "reportprinting.h"

#include "pdfexportsettings.h"
#include "reportlimitssettings.h"
#include "reportsettings.h"
#include "settings.h"
#include "tdm.h"

#include <QSettings>

namespace {

report::PreviewTexts portugueseTexts()
{
    report::PreviewTexts texts;
    texts.windowTitle = QStringLiteral("Visualização do relatório");
    texts.print = QStringLiteral("Imprimir");
    texts.open = QStringLiteral("Abrir");
    texts.save = QStringLiteral("Salvar");
    texts.exportPdf = QStringLiteral("Exportar para PDF");
    texts.exportQuick = QStringLiteral("Exportação rápida para PDF");
    texts.email = QStringLiteral("Enviar por e-mail");
    texts.find = QStringLiteral("Localizar");
    texts.zoom = QStringLiteral("Zoom");
    texts.outline = QStringLiteral("Sumário");
    texts.pageSetup = QStringLiteral("Configurar página");
    texts.tools = QStringLiteral("Ferramentas");
    texts.edit = QStringLiteral("Editar");
    texts.copy = QStringLiteral("Copiar");
    texts.selection = QStringLiteral("Selecionar");
    texts.fullScreen = QStringLiteral("Tela cheia");
    texts.first = QStringLiteral("Primeira página");
    texts.prior = QStringLiteral("Página anterior");
    texts.next = QStringLiteral("Próxima página");
    texts.last = QStringLiteral("Última página");
    texts.close = QStringLiteral("Fechar");
    texts.pageOfPages = QStringLiteral("Página %1 de %2");
    texts.editUnavailable = QStringLiteral("O editor de relatórios não está disponível");
    texts.findNext = QStringLiteral("Localizar próximo");
    texts.textNotFound = QStringLiteral("\"%1\" não foi encontrado.");
    texts.wholePage = QStringLiteral("Página inteira");
    texts.pageWidth = QStringLiteral("Largura da página");
    texts.copyPageAsPicture = QStringLiteral("Copiar página como imagem");
    texts.preparedReportFiles = QStringLiteral("Relatórios preparados");
    texts.pdfFiles = QStringLiteral("Arquivos PDF");
    texts.exporting = QStringLiteral("Exportando...");
    texts.printing = QStringLiteral("Imprimindo...");
    texts.cancel = QStringLiteral("Cancelar");
    texts.emailFailed = QStringLiteral("Não foi possível iniciar o programa de e-mail %1.");
    texts.warnings = QStringLiteral("Ficou de fora deste relatório:");
    return texts;
}

} // namespace

report::ViewerOptions reportViewerOptions(QSettings *engineSettings)
{
    report::ViewerOptions options;
    options.preview.texts = portugueseTexts();
    options.preview.exportFileName = PdfExportSettings::fileName();
    options.preview.pdfInfo = PdfExportSettings::documentInfo();
    options.preview.zoom = 1;
    options.preview.settings = engineSettings;
    if (engineSettings)
        options.preview.limits = ReportLimitsSettings::load(*engineSettings);
    options.progressLabel = QStringLiteral("Gerando o relatório...");
    options.progressCancel = QStringLiteral("Cancelar");
    return options;
}

void printReport(Tdm &module, const QString &templatePath, QWidget *parent)
{
    QSettings engineSettings(DatabaseSettings::filePath(), QSettings::IniFormat);
    module.qRelatorio.loadFromFile(templatePath, ReportTemplateSettings::load().templatesFolders);
    report::showReport(module.qRelatorio, reportViewerOptions(&engineSettings), parent);
}
