#pragma once
// A search bar: its text and placeholder, a weak delegate that may refuse a
// change and hears every change, and the search and cancel buttons. Typing
// goes through the delegate like a text field's. The search bar is one of the
// inputs the keyboard types into; its return key reads "Search" and searches.

#include <memory>
#include <string>

#include "platform/ui/TextInput.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/View.h"

namespace platform::ui {

class SearchBar;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    virtual void searchBarTextDidEndEditing(SearchBar&) {}
    virtual bool shouldChangeTextInRange(SearchBar&, TextRange, const std::string&) { return true; }
    virtual void textDidChange(SearchBar&, const std::string&) {}
    virtual void searchBarSearchButtonClicked(SearchBar&) {}
    virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

class SearchBar : public View, public TextInput {
public:
    void draw(Canvas& canvas) const override;
    using View::View;

    const std::string& text() const override { return text_; }
    // Text set by code: nobody is asked.
    void setText(std::string t);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string p) {
        placeholder_ = std::move(p);
        setNeedsDisplay();
    }
    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton(bool s, bool animated = false) {
        (void)animated;
        showsCancel_ = s;
        setNeedsDisplay();
    }
    void setDelegate(std::weak_ptr<SearchBarDelegate> d) { delegate_ = std::move(d); }

    bool canBecomeFirstResponder() const override { return true; }
    bool bringsKeyboard() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool insertText(const std::string& text) override;
    bool replaceText(TextRange range, const std::string& text);
    bool deleteBackward() override;
    bool returnKey() override {
        searchButtonClicked();
        return true;
    }
    int returnKeyType() const override { return ReturnKeySearch; }
    void searchButtonClicked();
    void cancelButtonClicked();
    virtual bool canPerformAction(const std::string& action) const {
        (void)action;
        return true;
    }

    void touchesEnded(const Touch&) override { becomeFirstResponder(); }
    std::string dumpLine() const override;

private:
    std::string text_;
    std::string placeholder_;
    bool showsCancel_ = false;
    std::weak_ptr<SearchBarDelegate> delegate_;
};

}  // namespace platform::ui
