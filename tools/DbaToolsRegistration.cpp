#include "tools/DbaToolsRegistration.h"

#include "tools/TDbaTools.h"

void registerDbaTools()
{
    DbaTools::install(std::make_unique<TDbaTools>());
}
