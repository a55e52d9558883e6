#pragma once

#include "report/viewer/reportviewer.h"

#include <QString>

class QSettings;
class QWidget;
class Tdm;

// How the program shows its reports: the preview in Portuguese at 100 %, with the program's
// one PDF export (its file name, author and subject), keeping the engine's own settings in
// `engineSettings` (group "ReportEngine") and running within the limits written there.
report::ViewerOptions reportViewerOptions(QSettings *engineSettings);

// A print action: loads the template file into the data module's `qRelatorio` and shows it
// (its dialog pages, the pages built under a progress window, the preview), returning when
// the preview closes. The template that `qRelatorio` held is dropped first, whatever the
// outcome; a missing file is no error and opens an empty preview. The file is read again at
// every call, so a template changed on disk prints as changed. A template that names a
// parent template is merged with it, the parent found beside it or in the templates folders
// of the `Reports` settings. Throws TemplateError for a file that is no template and for a
// parent that is not found or not readable.
void printReport(Tdm &module, const QString &templatePath, QWidget *parent);

// "Editar modelos...": the user picks a template file, in the user's templates folder first,
// or names a new one, and edits it (editTemplate).
void editTemplates(Tdm &module, QWidget *parent);
// A template file in the designer, in Portuguese, modal over `parent`, with the data module's
// report data sets to drag onto its bands; a file that is not there is made a new template
// (the designer's defaults) first.
void editTemplate(Tdm &module, const QString &path, QWidget *parent);
