// Everything the application may call.
#pragma once

#include "engine/app_hooks.h"
#include "engine/data_list.h"
#include "engine/draw.h"
#include "engine/errors.h"
#include "engine/frame.h"
#include "engine/input.h"
#include "engine/media.h"
#include "engine/number.h"
#include "engine/number_forms.h"
#include "engine/program.h"
#include "engine/text.h"
#include "engine/typed_chars.h"
#include "engine/value_array.h"
