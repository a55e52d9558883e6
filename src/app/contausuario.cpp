#include "contausuario.h"

#include "dataset.h"
#include "logincheck.h"
#include "serverlock.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace ContaUsuario {

namespace {

// Held while a name is checked and inserted, on every workstation of the server.
const QByteArray cadastroLock = "ordivane.admin.add-user";
const int cadastroLockSeconds = 30;

} // namespace

void gravarSenha(Dataset &usuarios, int numero)
{
    usuarios.fieldByName(u"senhahash"_s)
        ->setAsString(QString::fromLatin1(LoginCheck::hashPassword(numero)));
    // Only a number the earlier program left is emptied: a new row writes no such column.
    if (Field *senha = usuarios.fieldByName(u"senha"_s); !senha->isNull())
        senha->clear();
}

bool cadastrar(Connection &connection, const QString &nome, int senha, const QString &tipo)
{
    const ServerLock lock(connection, cadastroLock, cadastroLockSeconds,
                          u"outro ordivane-admin está cadastrando um usuário; tente de novo."_s);
    Dataset usuarios(&connection);
    usuarios.setSql({u"select * from usuario where binary usuario = :usuario"_s});
    usuarios.paramByName(u"usuario"_s)->setAsString(nome);
    usuarios.open();
    if (!usuarios.isEmpty())
        return false;
    usuarios.append();
    usuarios.fieldByName(u"usuario"_s)->setAsString(nome);
    gravarSenha(usuarios, senha);
    usuarios.fieldByName(u"status"_s)->setAsString(u"ATIVO"_s);
    usuarios.fieldByName(u"dtcadastro"_s)->setAsDate(QDate::currentDate());
    usuarios.fieldByName(u"tipousuario"_s)->setAsString(tipo);
    usuarios.post();
    return true;
}

} // namespace ContaUsuario
