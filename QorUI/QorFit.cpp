#include "QorUI/QorFit.h"

unsigned DpiToFit(const TQorFrameSize& size, unsigned dpi, int workWidth, int workHeight) {
    unsigned fit = dpi;
    while (fit > kMinFitDpi && (FrameWidth(size, fit) > workWidth || FrameHeight(size, fit) > workHeight)) --fit;
    return fit;
}

TQorCheckLayout CheckBoxLayout(const TRect& rc, int mark, int gap, int lineWidth, int lineHeight, int wrappedHeight) {
    TQorCheckLayout out;
    const int textLeft = rc.Left + mark + gap;
    out.Wrapped = lineWidth > rc.Right - textLeft && wrappedHeight > lineHeight && wrappedHeight <= rc.Height();
    int markCentre = rc.Top + rc.Height() / 2;
    out.Text = {textLeft, rc.Top, rc.Right, rc.Bottom};
    if (out.Wrapped) {
        const int top = rc.Top + (rc.Height() - wrappedHeight) / 2;
        out.Text = {textLeft, top, rc.Right, top + wrappedHeight};
        markCentre = top + lineHeight / 2;
    }
    out.Mark = {rc.Left, markCentre - mark / 2, rc.Left + mark, markCentre - mark / 2 + mark};
    return out;
}
