#include "QorUI/QorFit.h"

unsigned DpiToFit(const TQorFrameSize& size, unsigned dpi, int workWidth, int workHeight) {
    unsigned fit = dpi;
    while (fit > kMinFitDpi && (FrameWidth(size, fit) > workWidth || FrameHeight(size, fit) > workHeight)) --fit;
    return fit;
}
