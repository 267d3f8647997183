// The name cells of the method's tables: string ids as stored, replaced by
// heap copies of their texts when the component loads and freed when it
// unloads.
#pragma once

#include "MethodTables.h"

#include <functional>
#include <string>

// Loads every name cell, table by table in the fixed order, through `text`
// (an id the resource file lacks gives an empty text).
void LoadTypeNames(MethodTables& t, const std::function<std::string(int)>& text);
// Frees what LoadTypeNames stored and puts the ids back.
void FreeTypeNames(MethodTables& t);
