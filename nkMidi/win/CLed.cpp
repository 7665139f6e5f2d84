/*
 * Draws a lamp over the dialog's background. SetLamp and WM_PAINT both lead to DrawLamp, which
 * takes one cell of the lamp bitmap, combines it off screen with the pixels already in the control
 * and copies the result back. Colour, State and Shape are what the next WM_PAINT draws, so SetLamp
 * stores them even while no window is attached.
 */
#include "win/CLed.h"

namespace nkmidi {

namespace {

constexpr int kLampBitmap = 137;
constexpr COLORREF kTransparent = RGB(255, 0, 255);

} // namespace

CLed::CLed() : lampImages_(LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kLampBitmap))) {}

CLed::~CLed() {
    Detach();
    if (lampImages_ != nullptr) {
        DeleteObject(lampImages_);
    }
}

void CLed::SetLamp(LampColour colour, LampState state, LampShape shape) {
    Colour = colour;
    State = state;
    Shape = shape;
    if (Handle() == nullptr) {
        return;
    }
    const HDC dc = GetDC(Handle());
    DrawLamp(dc, Colour, State, Shape);
    ReleaseDC(Handle(), dc);
}

void CLed::DrawLamp(HDC target, LampColour colour, LampState state, LampShape shape) const {
    if (lampImages_ == nullptr || Handle() == nullptr) {
        return;
    }
    RECT client{};
    GetClientRect(Handle(), &client);
    const LampPoint origin = LampOrigin(client.right - client.left, client.bottom - client.top);
    const LampPoint cell = LampCell(colour, state, shape);

    const HDC images = CreateCompatibleDC(target);
    const HGDIOBJ oldImages = SelectObject(images, lampImages_);
    // A copy from a colour to a monochrome bitmap turns pixels of the source's background colour
    // into 1 and others into 0, so this must be set before the mask is made.
    SetBkColor(images, kTransparent);

    // White where the cell is magenta, black elsewhere.
    const HDC mask = CreateCompatibleDC(target);
    const HBITMAP maskBitmap = CreateBitmap(kLampSize, kLampSize, 1, 1, nullptr);
    const HGDIOBJ oldMask = SelectObject(mask, maskBitmap);
    BitBlt(mask, 0, 0, kLampSize, kLampSize, images, cell.x, cell.y, SRCCOPY);

    // The background under the square, the cell laid over it where the mask is black; then
    // one copy to the control, so the lamp never flickers.
    const HDC compose = CreateCompatibleDC(target);
    const HBITMAP composeBitmap = CreateCompatibleBitmap(target, kLampSize, kLampSize);
    const HGDIOBJ oldCompose = SelectObject(compose, composeBitmap);
    // In the copy back to colour, 1 bits take the background colour and 0 bits the text colour;
    // pure white and black make the AND below keep or clear a pixel.
    SetBkColor(compose, RGB(255, 255, 255));
    SetTextColor(compose, RGB(0, 0, 0));
    BitBlt(compose, 0, 0, kLampSize, kLampSize, target, origin.x, origin.y, SRCCOPY);
    // XOR, AND, XOR: with background 0xC0 and cell 0x30 the first step gives 0xF0. Under a white
    // mask the last step restores 0xC0; under a black one the AND leaves 0 and the last step gives
    // 0x30, the cell.
    BitBlt(compose, 0, 0, kLampSize, kLampSize, images, cell.x, cell.y, SRCINVERT);
    BitBlt(compose, 0, 0, kLampSize, kLampSize, mask, 0, 0, SRCAND);
    BitBlt(compose, 0, 0, kLampSize, kLampSize, images, cell.x, cell.y, SRCINVERT);
    BitBlt(target, origin.x, origin.y, kLampSize, kLampSize, compose, 0, 0, SRCCOPY);

    // A bitmap must not be deleted while it is selected, so each context first gets its old one
    // back.
    SelectObject(compose, oldCompose);
    DeleteObject(composeBitmap);
    DeleteDC(compose);
    SelectObject(mask, oldMask);
    DeleteObject(maskBitmap);
    DeleteDC(mask);
    SelectObject(images, oldImages);
    DeleteDC(images);
}

LRESULT CLed::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        const HDC dc = BeginPaint(Handle(), &paint);
        DrawLamp(dc, Colour, State, Shape);
        EndPaint(Handle(), &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // TRUE reports the erasing as done, so the class procedure never gets to fill the area.
        return TRUE;
    default:
        return CallClassProc(message, wParam, lParam);
    }
}

} // namespace nkmidi
