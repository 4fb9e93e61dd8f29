#pragma once
// The picture picker: a screen that shows the photo library or the camera and
// hands the picture the customer took or chose to its delegate, or tells it
// the customer cancelled. What the customer does is the photo library's
// scripted next choice (platform/PhotoLibrary), taken when the picker appears
// and acted on a turn of the main loop later; without one, the picker waits
// for choose() or cancel() (tests).
//
// A delegate that does not handle the cancel (no ImagePickerCancelHandling)
// leaves the picker to dismiss itself, as the phone does. The delegate is
// weak. Presented modally; main thread only.
#include <memory>
#include <string>

#include "platform/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

class ImagePickerController;

// What a finished pick hands over.
struct ImagePickerMediaInfo {
    std::string mediaType = "public.image";
    ImagePtr originalImage;  // the picture as taken or chosen, unedited
    ImagePtr editedImage;    // null: the picker offers no editing here
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void didFinishPickingMediaWithInfo(ImagePickerController& picker, const ImagePickerMediaInfo& info) = 0;
};

// Implemented by a delegate that handles the cancel itself.
class ImagePickerCancelHandling {
public:
    virtual ~ImagePickerCancelHandling() = default;
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker) = 0;
};

class ImagePickerController : public ViewController {
public:
    using Source = PhotoLibrary::Source;

    static bool isSourceTypeAvailable(Source source) { return PhotoLibrary::shared()->isSourceTypeAvailable(source); }

    Source sourceType() const { return sourceType_; }
    void setSourceType(Source source) { sourceType_ = source; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidAppear(bool animated) override;

    // The customer's choice: the picture `choice` names from this picker's
    // source; a picture that cannot be read, or a camera the device lacks,
    // ends as a cancel.
    void choose(const PhotoLibrary::Choice& choice);
    void cancel();

private:
    Source sourceType_ = Source::photoLibrary;
    bool allowsEditing_ = false;
    bool answered_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};

}  // namespace platform::ui
