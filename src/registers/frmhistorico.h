#pragma once

#include <QDialog>

class DataSource;
class DbGrid;
class QPushButton;

// The history of one row: who inserted, changed and deleted it, when and from where, each
// column before and after, newest first. Read only; opened from the work screens' grid
// menus ("Histórico") over the data module's qHistorico.
class Tfrmhistorico : public QDialog {
    Q_OBJECT
public:
    // A window over the history of the row `chave` of `tabela`.
    Tfrmhistorico(const QString &tabela, int chave, QWidget *parent = nullptr);

    DataSource *dsHistorico = nullptr;
    DbGrid *DBGridHistorico = nullptr;
    QPushButton *btfechar = nullptr;

    // Shows the history of the row modally and destroys the window once closed.
    static void MostrarHistorico(const QString &tabela, int chave, QWidget *parent);
};
