#pragma once

#include <QString>

class Connection;
class Dataset;

// What a user row holds, written alike by every program that writes one: the login (a
// password of the earlier program given a hash), the user register and `ordivane-admin
// add-user`. Passwords are whole numbers, stored as the hash of the number in `senhahash`
// (LoginCheck::hashPassword); the earlier program's clear column `senha` is emptied.
namespace ContaUsuario {

inline constexpr int tamanhoNome = 20; // usuario.usuario
inline constexpr int tamanhoTipo = 20; // usuario.tipousuario

// Writes password `numero` into the pending row of `usuarios`, a dataset over `usuario`.
void gravarSenha(Dataset &usuarios, int numero);

// Registers an active user today with password `senha`, unless a user of exactly that name
// exists: answers whether it did. Names may repeat in the register, so no unique index stops
// a second row; the check and the insert are one step for every workstation of the server,
// and the row is recorded in the history as every write of a dataset is.
bool cadastrar(Connection &connection, const QString &nome, int senha, const QString &tipo);

} // namespace ContaUsuario
