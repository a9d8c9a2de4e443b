/*
 * Defines the one host record and binds the game's global names to its fields as references, so
 * writing either name changes the same value.
 */
#include "framework/Host.h"

stFrameworkHost g_FrameworkHost;
std::u16string& g_RootFolder = g_FrameworkHost.m_RootFolder;
uint8_t& g_KitUp = g_FrameworkHost.m_KitUp;
uint8_t& g_FrameworkReady = g_FrameworkHost.m_FrameworkReady;
double& g_ScreenScale = g_FrameworkHost.m_ScreenScale;
float& g_ScreenOffsetX = g_FrameworkHost.m_ScreenOffsetX;
float& g_ScreenOffsetY = g_FrameworkHost.m_ScreenOffsetY;
double& g_DrawFactor = g_FrameworkHost.m_DrawFactor;
