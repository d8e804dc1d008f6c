#pragma once
// The module pages of the work area, registered with the main window by their ModuleKey as
// factories: each page is built when its module first opens. A module's button shows on the
// ribbon once its page is registered here.
class MainWindow;

void registerModulePages(MainWindow& window);
