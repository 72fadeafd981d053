#pragma once
// Every action kind, for code that builds animations.
#include "engine/scene/actions/Action.h"
#include "engine/scene/actions/ColorActions.h"
#include "engine/scene/actions/CompositeActions.h"
#include "engine/scene/actions/EaseActions.h"
#include "engine/scene/actions/InstantActions.h"
#include "engine/scene/actions/PathActions.h"
#include "engine/scene/actions/ProgressActions.h"
#include "engine/scene/actions/ProgressTarget.h"
#include "engine/scene/actions/TransformActions.h"
