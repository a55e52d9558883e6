#pragma once

#include "closingdialog.h"

class QLineEdit;

// The close-task dialog: closes one task of the action plan, with the date chosen here, when
// every activity of that task is closed. Esc does nothing in it.
class Tfrmencerrartarefa : public ClosingDialog {
    Q_OBJECT
public:
    explicit Tfrmencerrartarefa(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLineEdit *edcodtarefa = nullptr; // shows the task's number; what is typed over it is not read
    QLabel *Label2 = nullptr;
    DatePicker *eddtencerramentotarefa = nullptr;
    QPushButton *btencerrartarefa = nullptr;

    // Whether this workstation's action plan screen is editing the task `idpda`, whose
    // "Salvar" would write the status it read back over a closing; when it is, says so over
    // `parent`.
    static bool TarefaEmEdicao(std::optional<int> idpda, QWidget *parent);

    // Fills the dialog for the task `idpda` (none: no task was current) shown with `status`,
    // closing today.
    void AssociarCamposTarefaPdaEncerramento(std::optional<int> idpda, const QString &status);
    void btencerrartarefaClick();
    void EncerrarTarefaPda();

private:
    // Lists the task's activities in qPdaItens, the screen's activity grid.
    static void ListarAtividades(int idpda);

    std::optional<int> m_idpda;
    QString m_status;
};
