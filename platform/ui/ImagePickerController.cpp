/*
 * Turns a scripted choice, or a direct call to choose or cancel, into one answer for the delegate.
 * Both paths share answered_, so whichever comes first wins and later calls do nothing.
 */
#include "platform/ui/ImagePickerController.h"

#include "platform/MainLoop.h"

namespace platform::ui {

void ImagePickerController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    auto choice = PhotoLibrary::shared()->takeNextChoice();
    if (!choice) return;
    // Held weakly, so a picker released before the posted turn is simply skipped.
    std::weak_ptr<ImagePickerController> weakSelf = sharedAs<ImagePickerController>();
    MainLoop::main().post([weakSelf, choice = *choice] {
        if (auto self = weakSelf.lock()) self->choose(choice);
    });
}

void ImagePickerController::choose(const PhotoLibrary::Choice& choice) {
    if (answered_) return;
    const auto file = PhotoLibrary::shared()->pictureFor(sourceType_, choice);
    ImagePtr picture = file ? Image::withContentsOfFile(file->string()) : nullptr;
    if (!picture) {
        cancel();
        return;
    }
    // Set before the delegate is told, so a choose or cancel made from inside its callback returns
    // at once.
    answered_ = true;
    ImagePickerMediaInfo info;
    info.originalImage = std::move(picture);
    auto self = sharedAs<ImagePickerController>();
    if (auto delegate = delegate_.lock()) delegate->didFinishPickingMediaWithInfo(*self, info);
}

void ImagePickerController::cancel() {
    if (answered_) return;
    answered_ = true;
    auto self = sharedAs<ImagePickerController>();
    auto delegate = delegate_.lock();
    // A delegate that is already gone also gives a null handler here, so the picker then dismisses
    // itself.
    if (auto handler = std::dynamic_pointer_cast<ImagePickerCancelHandling>(delegate)) {
        handler->imagePickerControllerDidCancel(*self);
        return;
    }
    dismissViewControllerAnimated(true);
}

}  // namespace platform::ui
