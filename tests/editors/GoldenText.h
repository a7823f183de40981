#pragma once

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// Expected scripts kept as files in tests/editors/golden: "<name>.sql".
inline QString goldenPath(const QString &name)
{
    return QStringLiteral(TESMORA_EDITORS_GOLDEN_DIR "/") + name + QStringLiteral(".sql");
}

// The golden text of a case; TESMORA_UPDATE_GOLDEN=1 writes what the script gives instead.
inline void expectGolden(const QString &name, const QString &script)
{
    QFile file(goldenPath(name));
    if (qEnvironmentVariableIsSet("TESMORA_UPDATE_GOLDEN")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    EXPECT_EQ(script, QString::fromUtf8(file.readAll())) << qPrintable(name);
}
