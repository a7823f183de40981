#pragma once

#include <QString>
#include <QVariant>

class MemTable;

// The rows a completion drop-down offers (`MT_PopupData`): Name, Type, Comment, ImgInd, Template.
// Names hold 128 characters inside double quotes.
void CreatePopupDataTable(MemTable &table);

void AppendPopupRow(MemTable &table, const QString &name, const QString &type, const QString &comment = {},
                    const QVariant &imgInd = {}, const QString &templateText = {});

// The fields of MT_PopupData by position.
enum PopupField { pfName, pfType, pfComment, pfImgInd, pfTemplate };
