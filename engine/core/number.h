// The engine's one numeric type: every quantity the application holds is a double.
#pragma once

using Number = double;
