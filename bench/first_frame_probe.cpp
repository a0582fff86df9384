// Starts a program and tells, from outside it, when its first picture reached the X server: the
// time from the start until a top-level window it made was mapped, and until that window first
// held a visible pixel (for a window with alpha, a pixel of alpha above 0; for one without, the
// first drawing into it), as the server's time stamp of that drawing. Any program can be timed
// so, ours and others alike. It expects a compositor: the server's own filling of a window that
// is mapped, which the compositor's redirection brings, is passed over.
//
//   first_frame_probe [--timeout SECONDS] PROGRAM [ARGS...]
//
// Prints "pid <PID>" once the program runs, then "map_ms <MS> first_frame_ms <MS>" once its
// first picture came, and stays until the program ends (its exit code is the probe's). It prints
// "first_frame none" and ends the program when no picture came in time (default 30 s).
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct TWatched {
  xcb_damage_damage_t damage = 0;
  int depth = 0;
  double mappedAt = -1;
  bool filled = false;  // the server's filling of the window at its mapping came
};

// The first visible pixel in `area` of window `w` as the server has it now (read in bands).
std::optional<std::pair<int, int>> visiblePixel(xcb_connection_t *c, xcb_window_t w, const xcb_rectangle_t &area) {
  if (area.width == 0 || area.height == 0) return std::nullopt;
  const int band = std::max(1, 65536 / int(area.width));
  for (int y = 0; y < area.height; y += band) {
    const uint16_t rows = uint16_t(std::min(band, area.height - y));
    xcb_get_image_reply_t *img = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, area.x, int16_t(area.y + y), area.width, rows, ~0u),
        nullptr);
    if (!img) return std::nullopt;  // unmapped meanwhile, or gone
    const int n = xcb_get_image_data_length(img) / 4;
    const auto *px = reinterpret_cast<const uint32_t *>(xcb_get_image_data(img));
    int found = -1;
    for (int i = 0; i < n && found < 0; ++i)
      if ((px[i] >> 24) != 0) found = i;
    free(img);
    if (found >= 0) return std::make_pair(area.x + found % area.width, area.y + y + found / area.width);
  }
  return std::nullopt;
}

bool contains(const xcb_rectangle_t &r, std::pair<int, int> p) {
  return p.first >= r.x && p.first < r.x + r.width && p.second >= r.y && p.second < r.y + r.height;
}

}  // namespace

int main(int argc, char **argv) {
  double timeoutS = 30;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--timeout") == 0) {
    timeoutS = std::atof(argv[2]);
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: %s [--timeout SECONDS] PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  xcb_connection_t *c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "first_frame_probe: no X display\n");
    return 2;
  }
  const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_damage_id);
  if (!ext || !ext->present) {
    std::fprintf(stderr, "first_frame_probe: the X server has no DAMAGE extension\n");
    return 2;
  }
  free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

  // The program gets a connection of its own, not a copy of this one.
  fcntl(xcb_get_file_descriptor(c), F_SETFD, FD_CLOEXEC);
  const double start = nowMs();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[first], argv + first);
    std::perror(argv[first]);
    _exit(127);
  }
  if (child < 0) {
    std::perror("fork");
    return 2;
  }
  std::printf("pid %d\n", int(child));
  std::fflush(stdout);

  std::map<xcb_window_t, TWatched> windows;
  std::deque<xcb_generic_event_t *> backlog;  // read ahead of their turn
  bool found = false;
  int status = 0;
  const int fd = xcb_get_file_descriptor(c);
  while (!found) {
    if (waitpid(child, &status, WNOHANG) == child) {
      std::printf("first_frame none\n");
      return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
    if (nowMs() - start > timeoutS * 1000) {
      std::printf("first_frame none\n");
      std::fflush(stdout);
      kill(child, SIGTERM);
      waitpid(child, &status, 0);
      return 1;
    }
    xcb_generic_event_t *e = nullptr;
    if (!backlog.empty()) {
      e = backlog.front();
      backlog.pop_front();
    } else {
      e = xcb_poll_for_event(c);
    }
    if (!e) {
      if (xcb_connection_has_error(c)) return 2;
      fd_set fds;
      FD_ZERO(&fds);
      FD_SET(fd, &fds);
      timeval tv{0, 20000};
      select(fd + 1, &fds, nullptr, nullptr, &tv);
      continue;
    }
    const uint8_t type = e->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
      // Watched from its creation on, so that no drawing after its mapping is missed.
      const auto *cn = reinterpret_cast<xcb_create_notify_event_t *>(e);
      TWatched w;
      if (xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, cn->window), nullptr)) {
        w.depth = g->depth;
        free(g);
        w.damage = xcb_generate_id(c);
        xcb_damage_create(c, w.damage, cn->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(c);
        windows[cn->window] = w;
      }
    } else if (type == XCB_MAP_NOTIFY) {
      const auto *mn = reinterpret_cast<xcb_map_notify_event_t *>(e);
      auto it = windows.find(mn->window);
      if (it != windows.end() && it->second.mappedAt < 0) it->second.mappedAt = nowMs();
    } else if (type == XCB_DESTROY_NOTIFY) {
      windows.erase(reinterpret_cast<xcb_destroy_notify_event_t *>(e)->window);
    } else if (type == ext->first_event + XCB_DAMAGE_NOTIFY) {
      const auto *dn = reinterpret_cast<xcb_damage_notify_event_t *>(e);
      // The server stamps the event with its monotonic clock in milliseconds (the clock of
      // nowMs, cut to 32 bits): the time it drew, however late the event is read here.
      const double at = double(uint32_t(dn->timestamp - uint32_t(uint64_t(start))));
      auto it = windows.find(dn->drawable);
      if (it != windows.end() && it->second.mappedAt >= 0 && !it->second.filled) {
        // The first drawing after the mapping is the server's: it fills the window (with a
        // compositor, with what lies below it). The program's own drawing comes after it.
        it->second.filled = true;
        const bool whole = dn->area.x == 0 && dn->area.y == 0 && dn->area.width == dn->geometry.width &&
                           dn->area.height == dn->geometry.height;
        if (whole) it = windows.end();
      }
      if (it != windows.end() && it->second.mappedAt >= 0 && it->second.depth != 32) {
        // Without alpha, the first drawing is the first picture.
        found = dn->area.width > 0 && dn->area.height > 0;
      } else if (it != windows.end() && it->second.mappedAt >= 0) {
        // The pixels read are those of now, which later drawing may have made: they count for
        // this drawing only when no drawing the server did before the read covers them. (Every
        // event sent before the reply is in the queue once the reply is here.)
        const auto pixel = visiblePixel(c, dn->drawable, dn->area);
        while (xcb_generic_event_t *q = xcb_poll_for_queued_event(c)) backlog.push_back(q);
        bool later = false;
        for (xcb_generic_event_t *q : backlog)
          if ((q->response_type & 0x7f) == ext->first_event + XCB_DAMAGE_NOTIFY) {
            const auto *qn = reinterpret_cast<xcb_damage_notify_event_t *>(q);
            later = later || (pixel && qn->drawable == dn->drawable && contains(qn->area, *pixel));
          }
        found = pixel && !later;
      }
      if (found) {
        std::printf("map_ms %.1f first_frame_ms %.0f\n", it->second.mappedAt - start, at);
        std::fflush(stdout);
      }
    }
    free(e);
  }
  for (xcb_generic_event_t *q : backlog) free(q);
  for (auto &[w, info] : windows) xcb_damage_destroy(c, info.damage);
  xcb_disconnect(c);
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
