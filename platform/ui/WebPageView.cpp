/*
 * Owns at most one page and keeps this view registered for events as long as the page exists, so
 * input reaches it while the caller polls Update for pictures. With no page, the queries answer
 * false and the other calls do nothing.
 */
#include "platform/ui/WebPageView.h"

#include "platform/modules/web/WebModule.h"

namespace platform {

WebPageView::WebPageView() = default;

WebPageView::~WebPageView() { Close(); }

bool WebPageView::Open(const std::string& uri, int width, int height, uint32_t back_color, uint32_t input_window) {
  Close();
  const RWebModule* web = LoadModule<RWebModule>(kWebModuleInfo);
  if (!web) return false;
  page_ = web->open_page(uri, width, height, back_color, input_window);
  if (!page_) return false;
  App().AddEventSink(this);
  return true;
}

void WebPageView::Close() {
  if (!page_) return;
  // Unregistered first, so that no event is dispatched here once the page is being destroyed.
  App().RemoveEventSink(this);
  page_.reset();
}

bool WebPageView::IsOpen() const { return page_ != nullptr; }

bool WebPageView::Failed() const { return page_ && page_->Failed(); }

void WebPageView::Resize(int width, int height) {
  if (page_) page_->Resize(width, height);
}

bool WebPageView::Update(RDialogPicture& picture) { return page_ && page_->Update(picture); }

bool WebPageView::TakeEvent(const SDL_Event& event) {
  if (page_) page_->Forward(event);
  return false;
}

}  // namespace platform
