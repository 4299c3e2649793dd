// The quick popups, the special menus of single controls and the playlist,
// navigation and subtitle submenus are built in QuickPopups.cpp,
// SpecialMenus.cpp and PlaylistSubmenus.cpp.
