#include "stagecore/Camera.h"

cCamera g_Camera;
