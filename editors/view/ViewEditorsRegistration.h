#pragma once

// Registers the editors of views, materialized views and materialized view logs.
void registerViewEditors();
