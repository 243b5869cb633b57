#pragma once
// Private to the window layer: the picture of a bitmap registered in the resources.
#include <QImage>

#include "platform/base/Types.h"

// Null when nId names no registered bitmap.
QImage ImageOfResource(UINT_PTR nId);
