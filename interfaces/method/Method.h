// Everything a client of the method includes.
#pragma once

#include <method/IAttr.h>
#include <method/ICxn.h>
#include <method/IModel.h>
#include <method/IModel2.h>
#include <method/IObj.h>
