#pragma once
#include "SkinBuilder.h"

namespace gen {

struct SkinFiles {
  QByteArray ini;
  QImage image;
};

// Paints and describes the skin of `program` in `theme`; the ini names its image `imageName`.
SkinFiles makeSkin(Program program, const Theme &theme, const QString &imageName);

}  // namespace gen
