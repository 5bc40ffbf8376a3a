#include "Unit_Quarvelline.h"

void TQuarvelline::Save_asClick(QObject*) {}
