/*
 * Defines the world-map record; g_WorldNo and g_StageNo alias its fields.
 */
#include "stagecore/StageSelect.h"

stStageSelect g_StageSelect;
int& g_WorldNo = g_StageSelect.m_WorldNo;
int& g_StageNo = g_StageSelect.m_StageNo;
