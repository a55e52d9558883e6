/*
 * Builds the test tables and the Dataset objects that widget tests bind to, over one Connection
 * pointed at the fixture's TestDatabase. reset drops and recreates both tables and fills `contact`
 * with generated rows. contacts declares each field with its label, mask, size or required flag.
 * groups gives an undeclared dataset over `grp`. answerNextMessageBox answers a box later from a
 * zero timer, so the call must come before the action that shows the box.
 */
#include "widgetfixture.h"

#include <QAbstractButton>
#include <QApplication>

using namespace Qt::StringLiterals;

WidgetFixture::WidgetFixture()
{
    // m_db is declared before m_connection, so it already exists when its params are read here.
    m_connection.setParams(m_db.params());
}

void WidgetFixture::reset(int contactRows)
{
    m_db.clear();
    m_db.exec("CREATE TABLE grp (idgrp INT AUTO_INCREMENT PRIMARY KEY, title VARCHAR(30))");
    m_db.exec("INSERT INTO grp (title) VALUES ('FERRAMENTAS'), ('PEÇAS')");
    m_db.exec("CREATE TABLE contact (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(10),"
              " born DATE NOT NULL, at TIME, phone VARCHAR(15), qty INT, kind VARCHAR(10),"
              " groupid INT, notes VARCHAR(20), hours DECIMAL(10,2), seen DATE, starts TIME)");
    // With zero rows the insert is skipped. MariaDB's seq_1_to_N table gives one row per n from 1
    // to N.
    if (contactRows > 0) {
        // Row n: NAMEn, born 2021-09-(10 + n), at 08:(10 + n), group 1 for odd n and 99 (no
        // group) for even n; days and minutes wrap for long tables.
        m_db.exec(
            QStringLiteral(
                "INSERT INTO contact (name, born, at, phone, qty, kind, groupid, notes, hours,"
                " seen, starts) SELECT concat('NAME', seq),"
                " '2021-09-10' + INTERVAL seq % 20 DAY, sec_to_time(8 * 3600 + (10 + seq % 50) * "
                "60),"
                " concat('11234567', 10 + seq % 90), seq, concat('KIND', seq),"
                " if(seq % 2, 1, 99), concat('NOTE', seq), seq + 0.5,"
                " '2022-01-10' + INTERVAL seq % 20 DAY, sec_to_time(10 * 3600 + (10 + seq % 50) * "
                "60)"
                " FROM seq_1_to_%1")
                .arg(contactRows)
                .toUtf8());
    }
}

std::unique_ptr<Dataset> WidgetFixture::contacts()
{
    auto dataset = std::make_unique<Dataset>(&m_connection);
    dataset->setObjectName(u"qContact"_s);
    dataset->setSql({u"select * from contact"_s});
    // `id` is the only field marked as key; the others take their defaults for the members they
    // leave out.
    dataset->addField(
        {.name = u"id"_s, .type = FieldType::Integer, .displayLabel = u"Code"_s, .key = true});
    dataset->addField({.name = u"name"_s, .size = 10, .displayLabel = u"Name"_s});
    // The date mask keeps literals and the field is required, so saving a row without a birth date
    // is refused.
    dataset->addField({.name = u"born"_s,
                       .type = FieldType::Date,
                       .displayLabel = u"Born"_s,
                       .editMask = u"!99/99/00;1;_"_s,
                       .required = true});
    dataset->addField({.name = u"at"_s, .type = FieldType::Time, .editMask = u"!90:00;0;_"_s});
    dataset->addField({.name = u"phone"_s, .size = 15, .editMask = u"!\\(99\\)0000-0000;0;_"_s});
    dataset->addField({.name = u"qty"_s, .type = FieldType::Integer});
    dataset->addField({.name = u"kind"_s, .size = 10});
    dataset->addField({.name = u"groupid"_s, .type = FieldType::Integer});
    dataset->addField({.name = u"notes"_s, .size = 20});
    dataset->addField({.name = u"hours"_s, .type = FieldType::Decimal});
    dataset->addField({.name = u"seen"_s, .type = FieldType::Date});
    dataset->addField({.name = u"starts"_s, .type = FieldType::Time});
    return dataset;
}

std::unique_ptr<Dataset> WidgetFixture::groups()
{
    auto dataset = std::make_unique<Dataset>(&m_connection);
    dataset->setSql({u"select * from grp"_s});
    return dataset;
}

void WidgetFixture::answerNextMessageBox(QMessageBox::StandardButton button, QString *text)
{
    // The timer fires only when events are processed again, for instance in the message box's own
    // loop, so the box is looked up then and not at this call.
    QTimer::singleShot(0, [button, text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // QVERIFY returns from the lambda on failure, so without a modal box nothing is clicked.
        QVERIFY(box);
        if (text)
            *text = box->text();
        // The box must have `button`, since QMessageBox::button returns null for a button it
        // lacks.
        box->button(button)->click();
    });
}
