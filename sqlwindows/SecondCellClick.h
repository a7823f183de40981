#pragma once

#include <QtGlobal>

// The last click on a cell of a result, shared by every result grid and row view of the program: a
// click on the same field and record within 400 ms of the one before is a second click.
class SecondCellClick
{
public:
    static constexpr qint64 kIntervalMs = 400;

    static SecondCellClick &instance();

    // Records the click (at `atMs`, a monotonic time) and tells whether it is a second click.
    bool take(int field, int record, qint64 atMs);
    bool take(int field, int record);

private:
    int m_field = -1;
    int m_record = -1;
    qint64 m_atMs = 0;
};
