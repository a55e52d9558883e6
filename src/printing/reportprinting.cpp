/*
 * Drives the program's reports: Portuguese captions for the preview and the designer, viewer
 * options built from the PDF export and limits settings, printing and template editing.
 * printReport opens the engine's settings file, loads the template into the data module's
 * qRelatorio, builds the options with a save-as callback and shows the report. editTemplates lets
 * the user pick or name a template file; editTemplate writes a new one when the file is missing,
 * then opens the designer on it.
 */
#include "reportprinting.h"

#include "messages.h"
#include "pdfexportsettings.h"
#include "reportlimitssettings.h"
#include "reportsettings.h"
#include "settings.h"
#include "tdm.h"

#include "report/designer/designerwindow.h"
#include "report/designer/newtemplate.h"
#include "report/template/templatereader.h"
#include "report/template/templatewriter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace {

// Every caption of the preview window; the strings with %1 and %2 keep those placeholders for the
// values put in later.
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
    texts.editUnavailable = QStringLiteral("Este relatório não tem um modelo para editar");
    texts.findNext = QStringLiteral("Localizar próximo");
    // The quotes around %1 are part of the text, so the searched text shows quoted.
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

// Every caption of the designer; templateFiles is a file-dialog filter with the *.fr3 pattern.
report::DesignerTexts portugueseDesignerTexts()
{
    report::DesignerTexts texts;
    texts.move = QStringLiteral("Mover");
    texts.resize = QStringLiteral("Redimensionar");
    texts.change = QStringLiteral("Alterar %1");
    texts.insert = QStringLiteral("Inserir");
    texts.remove = QStringLiteral("Excluir");
    texts.paste = QStringLiteral("Colar");
    texts.bringToFront = QStringLiteral("Trazer para a frente");
    texts.sendToBack = QStringLiteral("Enviar para trás");
    texts.align = QStringLiteral("Alinhar");
    texts.space = QStringLiteral("Espaçar igualmente");
    texts.windowTitle = QStringLiteral("Editor de relatórios");
    texts.save = QStringLiteral("Salvar");
    texts.saveAs = QStringLiteral("Salvar como...");
    texts.templateFiles = QStringLiteral("Modelos de relatório (*.fr3)");
    texts.undo = QStringLiteral("Desfazer");
    texts.redo = QStringLiteral("Refazer");
    texts.cut = QStringLiteral("Recortar");
    texts.copy = QStringLiteral("Copiar");
    texts.pasteItem = QStringLiteral("Colar");
    texts.deleteItem = QStringLiteral("Excluir");
    texts.insertMemo = QStringLiteral("Texto");
    texts.insertBand = QStringLiteral("Banda");
    texts.zoomIn = QStringLiteral("Aproximar");
    texts.zoomOut = QStringLiteral("Afastar");
    texts.pageTab = QStringLiteral("Página");
    texts.scriptTab = QStringLiteral("Script");
    texts.cannotSave = QStringLiteral("Não foi possível salvar o modelo:\n%1");
    texts.saveChanges = QStringLiteral("Salvar as alterações do modelo?");
    texts.cannotOpen = QStringLiteral("Não foi possível abrir o modelo:\n%1");
    texts.dataGroup = QStringLiteral("Dados");
    texts.variablesGroup = QStringLiteral("Variáveis");
    texts.checkScript = QStringLiteral("Verificar");
    texts.scriptIsCorrect = QStringLiteral("O script está correto.");
    return texts;
}

} // namespace

report::ViewerOptions reportViewerOptions(QSettings *engineSettings)
{
    report::ViewerOptions options;
    options.preview.texts = portugueseTexts();
    options.designer = portugueseDesignerTexts();
    options.preview.exportFileName = PdfExportSettings::fileName();
    options.preview.pdfInfo = PdfExportSettings::documentInfo();
    // 1 is 100 %.
    options.preview.zoom = 1;
    options.preview.settings = engineSettings;
    // Limits are read only when settings are given; with none, options keep their default limits.
    if (engineSettings)
        options.preview.limits = ReportLimitsSettings::load(*engineSettings);
    options.progressLabel = QStringLiteral("Gerando o relatório...");
    options.progressCancel = QStringLiteral("Cancelar");
    return options;
}

void editTemplates(Tdm &module, QWidget *parent)
{
    const ReportTemplateSettings settings = ReportTemplateSettings::load();
    // The user's own templates first, where a changed copy of a shipped one is kept.
    QString folder = settings.templatesFolders.value(1);
    if (!QFileInfo(folder).isDir())
        folder = settings.templatesFolders.value(0);
    // A name that is not there yet makes a new template.
    const QString path = QFileDialog::getSaveFileName(
        parent, QStringLiteral("Editar modelo de relatório"), folder,
        QStringLiteral("Modelos de relatório (*.fr3)"), nullptr, QFileDialog::DontConfirmOverwrite);
    // A cancelled dialog answers an empty path and nothing opens.
    if (!path.isEmpty())
        editTemplate(module, path, parent);
}

void editTemplate(Tdm &module, const QString &path, QWidget *parent)
{
    // The designer opens a file that exists, so a missing one is written from the new-template
    // defaults first; if that write fails, the error is shown and the designer does not open.
    if (!QFileInfo::exists(path)) {
        try {
            report::writeTemplateFile(report::newTemplate(), path);
        } catch (const report::TemplateError &error) {
            Messages::showError(error, parent);
            return;
        }
    }
    // Saves made in the designer go to the user's templates folder.
    report::editTemplate(path, report::dataSetsOf(module.qRelatorio), portugueseDesignerTexts(),
                         ReportTemplateSettings::load().userTemplatesFolder(), parent);
}

void printReport(Tdm &module, const QString &templatePath, QWidget *parent)
{
    // One settings object on the stack for the whole preview: the viewer keeps its settings here,
    // and the save-as callback writes to the same object.
    QSettings engineSettings(DatabaseSettings::filePath(), QSettings::IniFormat);
    const ReportTemplateSettings templates = ReportTemplateSettings::load();
    // The folders are searched for a parent template the file names.
    module.qRelatorio.loadFromFile(templatePath, templates.templatesFolders);
    report::ViewerOptions options = reportViewerOptions(&engineSettings);
    // Where the preview's template edits are saved.
    options.templatesFolder = templates.userTemplatesFolder();
    // Called with the template's old and new path when it is saved as a copy; only an OK answer
    // makes later prints of this report use the copy.
    options.templateSavedAs = [&](const QString &from, const QString &to) {
        if (Messages::confirm(QStringLiteral("O modelo foi salvo em %1.\nUsar esta cópia nas "
                                             "próximas impressões deste relatório?")
                                  .arg(to),
                              parent))
            ReportTemplateSettings::useTemplate(engineSettings, shippedTemplatesFolder(), from, to);
    };
    report::showReport(module.qRelatorio, options, parent);
}
