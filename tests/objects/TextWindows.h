#pragma once

#include "core/services/SqlWindowServices.h"

#include <QStringList>

// SQL windows that only record the texts they were opened with.
class TextWindows : public NullSqlWindowServices
{
public:
    explicit TextWindows(QStringList &texts) : m_texts(texts) {}
    void NewSQLWindowWithText(const QString &text) override { m_texts.append(text); }

private:
    QStringList &m_texts;
};
