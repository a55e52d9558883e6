/*
 * Shows the history rows of one table row in a read-only grid over the data module's shared
 * qHistorico. The constructor reruns that query with the table name and key, binds a grid with
 * deletion turned off, and adds a Fechar button; Esc also closes. MostrarHistorico builds the
 * window, shows it modally and destroys it afterwards.
 */
#include "frmhistorico.h"

#include "dataset.h"
#include "datasource.h"
#include "dbgrid.h"
#include "keypreview.h"
#include "modaldialog.h"
#include "tdm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Tfrmhistorico::Tfrmhistorico(const QString &tabela, int chave, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmhistorico"_s);
    setWindowTitle(u"Ordivane | Histórico do registro Nrº.: %1"_s.arg(chave));
    resize(1000, 420);

    Dataset *qHistorico = dm->qHistorico;
    // Closed first so that open runs the query again with the new parameters instead of keeping
    // the rows of an earlier window.
    qHistorico->close();
    qHistorico->paramByName(u"tabela"_s)->setAsString(tabela);
    // The key is passed as text: row 42 goes in as "42".
    qHistorico->paramByName(u"chave"_s)->setAsString(QString::number(chave));
    qHistorico->open();

    dsHistorico = new DataSource(qHistorico, this);
    dsHistorico->setObjectName(u"dsHistorico"_s);
    DBGridHistorico = new DbGrid(this);
    DBGridHistorico->setObjectName(u"DBGridHistorico"_s);
    DBGridHistorico->setDeleteAllowed(false);
    DBGridHistorico->setColumns({
        column(u"momento"_s, 130),
        column(u"quem"_s, 120),
        column(u"estacao"_s, 140),
        column(u"acao"_s, 90),
        column(u"coluna"_s, 110),
        column(u"antes"_s, 190),
        column(u"depois"_s, 190),
    });
    DBGridHistorico->setDataSource(dsHistorico);

    btfechar = new QPushButton(u"Fechar"_s, this);
    btfechar->setObjectName(u"btfechar"_s);
    btfechar->setAutoDefault(false);
    connect(btfechar, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btfechar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGridHistorico, 1);
    layout->addLayout(buttons);
    KeyPreview::closeOnEscape(this);
}

void Tfrmhistorico::MostrarHistorico(const QString &tabela, int chave, QWidget *parent)
{
    ModalDialog::showAndDestroy(new Tfrmhistorico(tabela, chave, parent));
}
