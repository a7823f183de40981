#pragma once

#include "core/services/SqlWindowServices.h"

#include <QStringList>

// SQL windows that only record the texts (and, when asked, the captions) they were opened with.
class TextWindows : public NullSqlWindowServices
{
public:
    explicit TextWindows(QStringList &texts, QStringList *captions = nullptr) : m_texts(texts), m_captions(captions) {}
    void NewSQLWindowWithText(const QString &text, const QString &caption) override
    {
        m_texts.append(text);
        if (m_captions)
            m_captions->append(caption);
    }

private:
    QStringList &m_texts;
    QStringList *m_captions;
};
