// A test aid that does on the X display what the user would: prints where the
// window whose title starts with a given text lies, or asks it to close as
// the window manager's close box does (WM_DELETE_WINDOW).
//
//   velbor_x11_window geometry TITLE   prints "left top width height"
//   velbor_x11_window close TITLE
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string Title(xcb_connection_t* connection, xcb_window_t window) {
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                               nullptr),
        &std::free);
    if (!reply) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// The top-level windows whose title starts with prefix, mapped ones first.
std::vector<xcb_window_t> WindowsTitled(xcb_connection_t* connection, xcb_window_t root,
                                        const std::string& prefix) {
    const Owned<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
    std::vector<xcb_window_t> mapped, unmapped;
    if (!tree) return mapped;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (Title(connection, children[i]).rfind(prefix, 0) != 0) continue;
        const Owned<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr),
            &std::free);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        (viewable ? mapped : unmapped).push_back(children[i]);
    }
    mapped.insert(mapped.end(), unmapped.begin(), unmapped.end());
    return mapped;
}

void PrintGeometry(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
    const Owned<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
        &std::free);
    const Owned<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr),
        &std::free);
    if (!geometry || !place) return;
    std::printf("%d %d %d %d\n", place->dst_x, place->dst_y, geometry->width, geometry->height);
}

// The request is checked, a round trip, before the caller disconnects: a
// client that hangs up straight after its last request may have the server
// drop that request unread (Xvfb closes a client on the hang-up it polls).
bool AskToClose(xcb_connection_t* connection, xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    const Owned<xcb_generic_error_t> error(
        xcb_request_check(connection,
                          xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                 reinterpret_cast<const char*>(&event))),
        &std::free);
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc == 3 ? argv[1] : "";
    if (command != "geometry" && command != "close") {
        std::fprintf(stderr, "usage: velbor_x11_window geometry|close TITLE\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "velbor_x11_window: cannot open the X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::vector<xcb_window_t> windows = WindowsTitled(connection, root, argv[2]);
    if (windows.empty()) {
        std::fprintf(stderr, "velbor_x11_window: no window titled '%s...'\n", argv[2]);
        xcb_disconnect(connection);
        return 1;
    }
    bool done = true;
    if (command == "geometry")
        PrintGeometry(connection, root, windows.front());
    else
        done = AskToClose(connection, windows.front());
    xcb_disconnect(connection);
    if (!done) std::fprintf(stderr, "velbor_x11_window: the close request was refused\n");
    return done ? 0 : 1;
}
