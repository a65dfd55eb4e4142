#include "QorUI/QorFontFace.h"

void SetFontFaceOfAll(TQorControl& container, const std::wstring& name, int charset, int size) {
    container.SetFontFace(name, charset, size);
    for (TQorControl* child : container.Controls()) SetFontFaceOfAll(*child, name, charset, size);
}
