#pragma once

#include <QObject>
#include <QStringList>

// Reference lists read from the main session on demand and kept for the run.
class TDM_SPR : public QObject
{
    Q_OBJECT

public:
    explicit TDM_SPR(QObject *parent = nullptr);
    ~TDM_SPR() override;

    // The database's editions, filled by the edition menu and cleared at disconnect.
    QStringList EditionsList;
};

// The one reference-list module, created right after `DM`.
extern TDM_SPR *DM_SPR;
