#pragma once

#include "core/objects/ObjectTypeWj.h"

// What opening an object of the kind shows: 1 its object editor, 2 its program-unit window,
// 0 nothing (folders and kinds without a window).
int GetObjectEditorType(TObjectTypeWj otWj);
