/*
 * Locates, reads and parses the report templates kept for the tests, by file name. A missing or
 * unreadable file stops the whole test run through qFatal instead of failing a single test.
 */
#pragma once

#include "report/template/reporttemplate.h"
#include "report/template/templatereader.h"

#include <QFile>
#include <QString>
#include <QTest>

// The templates written for the tests (tests/platform/report/templates), by file name.
inline QString testTemplatePath(const QString &name)
{
    return QStringLiteral(ORDIVANE_REPORT_TEST_TEMPLATES "/") + name;
}

inline QByteArray testTemplateBytes(const QString &name)
{
    QFile file(testTemplatePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("test template %s is missing", qPrintable(name));
    return file.readAll();
}

inline report::ReportTemplate loadTestTemplate(const QString &name)
{
    return report::readTemplate(testTemplateBytes(name));
}
