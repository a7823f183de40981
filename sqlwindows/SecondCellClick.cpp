#include "sqlwindows/SecondCellClick.h"

#include <QElapsedTimer>

SecondCellClick &SecondCellClick::instance()
{
    static SecondCellClick clicks;
    return clicks;
}

bool SecondCellClick::take(int field, int record, qint64 atMs)
{
    const bool second = field == m_field && record == m_record && atMs - m_atMs < kIntervalMs;
    m_field = field;
    m_record = record;
    m_atMs = atMs;
    return second;
}

bool SecondCellClick::take(int field, int record)
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return take(field, record, clock.elapsed());
}
