#pragma once
// What the selection button reads from a data set's SQL: the first table of
// the FROM clause (or its alias), whether the clause names several tables or
// the contract and personal-data tables, and the items of the select list.

#include <QString>
#include <QStringList>
#include <QStringView>

struct TAnalisisSQL {
    // The alias of the first table, or its name when it has none.
    QString GStTabEmpr;
    // The first table carries an alias.
    bool FExAlias = false;
    // The FROM clause names more than one table.
    bool FExJoin = false;
    bool FBoNmContr = false;
    bool FBoBiEmple = false;
    // Of each select-list item its last word ("A.COD_EMPL", "Y" of "X AS Y").
    QStringList ElementosSelect;
};

// The words of an SQL text; blanks, tabs, line breaks and NUL separate them.
QStringList PalabrasSQL(QStringView pStTexto);

// The FROM clause is read up to WHERE (and up to a later clause such as
// ORDER BY or a JOIN keyword); a text without FROM has no tables.
TAnalisisSQL AnalizarTextoSQL(const QString &pStSQL);
