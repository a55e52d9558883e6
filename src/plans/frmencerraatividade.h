#pragma once

#include "closingdialog.h"

class DbEdit;

// The close-activity dialog: closes one activity of the action plan, whatever its status,
// with the date chosen here. Esc closes it without closing the activity.
class Tfrmencerraatividade : public ClosingDialog {
    Q_OBJECT
public:
    explicit Tfrmencerraatividade(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    DbEdit *edcodatividade = nullptr;
    QLabel *Label2 = nullptr;
    DatePicker *eddtencerramentoatividade = nullptr;
    QPushButton *BitBtn1 = nullptr;

    // Fills the dialog for the activity `idpdaitens` (none: the list was empty) shown with
    // `status`, closing today.
    void AssociarCamposAtividadesPdaItensEncerramento(std::optional<int> idpdaitens,
                                                      const QString &status);
    void BitBtn1Click();
    void EncerrarAtividadePdaItens();

private:
    std::optional<int> m_idpdaitens;
    QString m_status;
};
