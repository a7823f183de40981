#pragma once

// Registers the user and role editors and their DDL writers.
void registerSecurityEditors();
