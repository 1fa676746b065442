#include "net/dispatch/listening_endpoint.h"

#include "core/services/marker_file.h"
#include "net/dispatch/dispatcher.h"

ListeningEndpoint::ListeningEndpoint(int port, const char* endpointFile, bool watched) : port_(port), buffer_(nullptr) {
  if (endpointFile) {
    endpointFile_ = endpointFile;
    hasEndpointFile_ = true;
  }
  startListening(watched);
}

ListeningEndpoint::~ListeningEndpoint() {
  if (buffer_.isOpen()) stopListening();
}

void ListeningEndpoint::startListening(bool watched) {
  if (!buffer_.listen(port_)) {
    port_ = 0;
    return;
  }
  port_ = buffer_.port();
  if (port_ == 0 || (hasEndpointFile_ && !writeMarkerFile(endpointFile_.c_str(), port_)) || (watched && !watch(true))) {
    // An endpoint nobody can find, or that the dispatcher will not watch,
    // accepts nothing: it is closed at once.
    buffer_.close();
    port_ = 0;
  }
}

bool ListeningEndpoint::watch(bool on) {
  if (!buffer_.isOpen()) return false;
  if (on) return Dispatcher::instance()->link(buffer_.socket(), Dispatcher::kRead, this);
  if (Dispatcher* d = Dispatcher::existing()) {
    if (d->handlerFor(buffer_.socket(), Dispatcher::kRead) == this) d->unlink(buffer_.socket());
  }
  return true;
}

void ListeningEndpoint::stopListening() {
  watch(false);
  if (hasEndpointFile_) removeMarkerFile(endpointFile_.c_str());
  buffer_.close();
}

int ListeningEndpoint::inputReady(int) {
  int socket = -1;
  if (!buffer_.accept(socket)) return -1;
  connectionAccepted(socket);
  return 0;
}
