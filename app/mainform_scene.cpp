// The main window's side of the scene: its sprites, the drawing of the scene
// into the hidden image and the copy to the visible one.
#include "app/mainform.h"

#include "scene/scene.h"

#include <array>

namespace {

// The sprite members in loading order, matching game::kSpriteFiles.
constexpr std::array<std::unique_ptr<fw::TBitmap> TMainForm::*, game::kSpriteFiles.size()> kSpriteMembers = {
    &TMainForm::MouseBitmap1,    &TMainForm::MouseBitmap2,    &TMainForm::MouseBitmap3,
    &TMainForm::ChestnutBitmap1, &TMainForm::ChestnutBitmap2, &TMainForm::ChestnutBitmap3,
    &TMainForm::ChestnutBitmap4, &TMainForm::ChestnutBitmap5, &TMainForm::ChestnutBitmap6,
};

}  // namespace

void TMainForm::LoadSprites() {
    // Each bitmap exists before its file is read: when a file fails, the ones
    // before it stay loaded, the failing one stays empty and the rest are
    // never made.
    for (std::size_t i = 0; i < kSpriteMembers.size(); ++i) {
        auto& sprite = this->*kSpriteMembers[i];
        sprite = std::make_unique<fw::TBitmap>();
        sprite->LoadFromFile(game::kSpriteFiles[i]);
    }
}

void TMainForm::DrawScene() {
    const scene::Sprites sprites = {MouseBitmap1.get(),    MouseBitmap2.get(),    MouseBitmap3.get(),
                                    ChestnutBitmap1.get(), ChestnutBitmap2.get(), ChestnutBitmap3.get(),
                                    ChestnutBitmap4.get(), ChestnutBitmap5.get(), ChestnutBitmap6.get()};
    scene::ComposeScene(GameImage->Canvas(), GameImage->ClientRect(), sprites,
                        game::LayoutScene(Game.ClickCount, Game.MouseTop, BackgroundNo));
    // The visible image changes in one copy, so it never shows a half-drawn
    // scene; the copy also asks it to repaint.
    BackImage->Canvas().CopyRect(BackImage->ClientRect(), GameImage->Canvas(), GameImage->ClientRect());
}

void TMainForm::DrawTransparent(fw::TCanvas& target, fw::TBitmap& sprite, fw::TColor keyColor, int x, int y) {
    scene::DrawTransparent(target, sprite, keyColor, x, y);
}
